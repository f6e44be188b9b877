// final-assign
class FinalAssign {
    final int a = 1;
    void f() { a = 2; }
}
