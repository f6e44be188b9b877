// non-static-variable
class NonStaticVariable {
    int count;
    public static void main(String[] args) { count = 1; }
}
