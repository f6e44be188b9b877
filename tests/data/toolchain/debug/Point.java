// 二つ目のファイルのクラス
public class Point {
    private final int x;
    private final int y;

    Point(int x, int y) {
        this.x = x;
        this.y = y;
    }

    int distance() {
        int sum = x + y;
        return sum;
    }
}
