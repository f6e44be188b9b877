// unreachable
class Unreachable {
    int f() { return 1; f(); }
}
