// void-not-allowed
class VoidNotAllowed {
    void g() { }
    void f() { System.out.println(g()); }
}
