// あいさつを表示する
public class Greeting {
    public static void main(String[] args) {
        System.out.println("こんにちは、世界！ ソース表示");
    }
}
