public class Helper {
    static int twice(int n) {
        return n * 2;
    }
}
