public class Parse {
    public static void main(String[] args) {
        String text = "\“ñ";
        int value = Integer.parseInt(text);
        System.out.println(value);
    }
}
