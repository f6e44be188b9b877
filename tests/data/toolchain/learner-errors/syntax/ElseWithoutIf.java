// else-without-if
class ElseWithoutIf {
    void f(int a) { if (a > 0); a = 1; else a = 2; }
}
