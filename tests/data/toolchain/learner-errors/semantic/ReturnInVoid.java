// unexpected-return-value
class ReturnInVoid {
    void f() { return 1; }
}
