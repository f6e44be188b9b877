// abstract-instantiation
abstract class Abstract {
    void f() { new Abstract(); }
}
