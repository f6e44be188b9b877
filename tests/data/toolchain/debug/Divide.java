public class Divide {
    public static void main(String[] args) {
        int[] counts = new int[2];
        int divisor = counts[0];
        String label = "Š„‚èŽZ";
        System.out.println(label + (10 / divisor));
    }
}
