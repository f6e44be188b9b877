// incompatible-types
class Incompatible {
    void f() { int a = "1"; }
}
