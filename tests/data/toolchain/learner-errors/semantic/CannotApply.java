// method-cannot-be-applied
class CannotApply {
    void f(int a) { f(1, 2); }
}
