// unexpected-type
class UnexpectedType {
    void f(int a) { 1 = a; }
}
