// not-initialized
class NotInitialized {
    int f() { int a; return a; }
}
