// “ú–{Œê‚ÌƒRƒƒ“ƒg
class Broken {
  public static void main(String args[]) {
      String s = "‚±‚ñ‚É‚¿‚Í";
      System.out.println(s)
      undefined();
  }
}
