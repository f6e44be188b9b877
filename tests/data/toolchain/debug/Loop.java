import java.util.ArrayList;
import java.util.HashMap;

public class Loop {
    static int calls;

    public static void main(String[] args) {
        int total = 0;
        for (int i = 0; i < 3; i++) {
            total += i;
        }
        int[] squares = {1, 4, 9};
        char initial = 'Q';
        String greeting = "‚±‚ñ‚É‚¿‚ÍA¢ŠE";
        Point p = new Point(2, 3);
        // ‹——£‚ð‹‚ß‚é

        int d = p.distance();
        ArrayList<String> names = new ArrayList<>();
        names.add("‚ ‚¢");
        names.add(null);
        HashMap<String, Integer> ages = new HashMap<>();
        ages.put("taro", 12);
        System.out.println(total + d + names.size() + ages.size());
        String none = null;
        if (args.length > 5)
            never();
        System.out.println(greeting.length() + initial + squares.length);
    }

    static void never() {
        calls++;
    }
}
