// non-static-method
class NonStaticMethod {
    void show() { }
    public static void main(String[] args) { show(); }
}
