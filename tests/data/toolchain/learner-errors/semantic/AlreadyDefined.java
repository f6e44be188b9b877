// already-defined
class AlreadyDefined {
    void f() { int a = 1; int a = 2; }
}
