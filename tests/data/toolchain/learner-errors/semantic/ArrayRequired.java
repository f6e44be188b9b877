// array-required
class ArrayRequired {
    int f(int a) { return a[0]; }
}
