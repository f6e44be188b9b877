// catch-without-try
class CatchWithoutTry {
    void f() { catch (Exception e) { } }
}
