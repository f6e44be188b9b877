// token-expected
class ParenExpected {
    void f(int a) { if (a > 0 { a = 1; } }
}
