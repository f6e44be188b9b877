// bad-operand-types
class BadOperand {
    boolean f(String s) { return s > 1; }
}
