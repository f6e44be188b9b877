// A learner's class, compiled into the folder the interactions get as their class path.
public class Account {
    private int balance;

    public Account(int balance) {
        this.balance = balance;
    }

    public int deposit(int amount) {
        balance += amount;
        return balance;
    }

    @Override
    public String toString() {
        return "Account(" + balance + ")";
    }
}
