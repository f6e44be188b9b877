// semicolon-expected
class Semicolon {
    void f() { int a = 1 }
}
