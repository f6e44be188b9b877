// cannot-be-dereferenced
class Dereference {
    int f(int a) { return a.length(); }
}
