// identifier-expected
class IdentifierExpected {
    System.out.println("hi");
}
