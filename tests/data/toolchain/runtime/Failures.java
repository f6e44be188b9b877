import java.util.ArrayList;
import java.util.Random;
import java.util.Scanner;

// Each thread fails with one of the errors learners meet most, uncaught, one after the other.
class Failures {
    static int depth(int n) {
        return depth(n + 1) + 1;
    }

    public static void main(String[] args) throws InterruptedException {
        Runnable[] failures = {
            () -> { String s = null; s.length(); },
            () -> { int[] a = new int[3]; a[3] = 1; },
            () -> "abc".charAt(5),
            () -> { int zero = 0; System.out.println(1 / zero); },
            () -> Integer.parseInt("12a"),
            () -> new Scanner("abc").nextInt(),
            () -> { Object o = "text"; Integer i = (Integer) o; },
            () -> depth(0),
            () -> { long[] huge = new long[Integer.MAX_VALUE]; },
            () -> new Scanner("").next(),
            () -> new ArrayList<String>().get(0),
            () -> new Random().nextInt(0),
        };
        for (Runnable failure : failures) {
            Thread t = new Thread(failure);
            t.start();
            t.join();
        }
    }
}
