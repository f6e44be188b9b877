// illegal-start-of-expression
class IllegalStart {
    void f() { int a = ; }
}
