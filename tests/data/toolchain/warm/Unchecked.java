import java.util.ArrayList;

public class Unchecked {
    public static void main(String[] args) {
        ArrayList list = new ArrayList();
        list.add("•\");
        Integer old = new Integer(5);
        System.out.println(list.size() + old);
    }
}
