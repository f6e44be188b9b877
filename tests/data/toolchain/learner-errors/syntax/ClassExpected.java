// class-expected
class ClassExpected {
    void f() { }
}
}
