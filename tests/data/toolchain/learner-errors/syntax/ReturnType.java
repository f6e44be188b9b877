// return-type-required
class ReturnType {
    f() { }
}
