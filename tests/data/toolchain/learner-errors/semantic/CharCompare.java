// char-compared-with-string
class CharCompare {
    boolean f(char c) { return c == "a"; }
}
