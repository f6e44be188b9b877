// missing-import
class MissingImport {
    void f() { Scanner in = new Scanner(System.in); }
}
