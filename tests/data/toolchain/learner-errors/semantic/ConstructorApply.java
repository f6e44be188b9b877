// constructor-cannot-be-applied
class ConstructorApply {
    ConstructorApply(int a) { }
    void f() { new ConstructorApply(); }
}
