// bad-operand-string
class StringOperand {
    int f(String s) { return s - 1; }
}
