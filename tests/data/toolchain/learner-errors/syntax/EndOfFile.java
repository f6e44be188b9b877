// end-of-file
class EndOfFile {
    void f() { }
