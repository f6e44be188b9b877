// not-a-statement
class NotAStatement {
    void f(int a) { a + 1; }
}
