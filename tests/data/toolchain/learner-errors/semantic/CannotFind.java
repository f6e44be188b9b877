// cannot-find-symbol
class CannotFind {
    int f() { return count + 1; }
}
