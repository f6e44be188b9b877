// missing-method-body
class MissingBody {
    void f();
}
