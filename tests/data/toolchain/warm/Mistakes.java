public class Mistakes {
    public static void main(String[] args) {
        String 名前 = "太郎";
        int 年齢 = "十五歳"; // 型が違う
        System.out.println(名前 + 年齢)
        undefinedCall();
    }
}
