// try-without-catch
class TryWithoutCatch {
    void f() { try { f(); } }
}
