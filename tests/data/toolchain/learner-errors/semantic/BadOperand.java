// bad-operand-types
class BadOperand {
    boolean f(int a) { return a && true; }
}
