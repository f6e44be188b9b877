// incomparable-types
class Incomparable {
    boolean f(String s, Integer i) { return s == i; }
}
