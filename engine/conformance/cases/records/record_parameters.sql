DECLARE
  TYPE acct_t IS RECORD (owner VARCHAR2(10), balance NUMBER);
  a acct_t;
  b acct_t;
  FUNCTION make(owner VARCHAR2, balance NUMBER) RETURN acct_t IS
    r acct_t;
  BEGIN
    r.owner := owner;
    r.balance := balance;
    RETURN r;
  END;
  PROCEDURE deposit(acc IN OUT acct_t, amount NUMBER) IS
  BEGIN
    acc.balance := acc.balance + amount;
  END;
  PROCEDURE show(acc acct_t) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE(acc.owner || ': ' || acc.balance);
  END;
BEGIN
  a := make('ANN', 100);
  b := a;
  deposit(a, 50);
  show(a);
  show(b);
  DBMS_OUTPUT.PUT_LINE(make('BOB', 1).owner);
END;
/
