// declaration-not-allowed
class DeclarationNotAllowed {
    void f(boolean b) { if (b) int a = 1; }
}
