// lossy-conversion
class Lossy {
    void f() { int a = 1.5; }
}
