// break-outside-loop
class BreakOutside {
    void f() { break; }
}
