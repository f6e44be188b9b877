// no-override
class NoOverride {
    @Override public String tostring() { return ""; }
}
