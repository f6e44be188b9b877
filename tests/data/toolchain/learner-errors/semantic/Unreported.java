// unreported-exception
class Unreported {
    void f() { Thread.sleep(10); }
}
