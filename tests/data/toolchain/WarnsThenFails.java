public class WarnsThenFails extends java.applet.Applet {
  void f() {
    int x = "s";
  }
}
