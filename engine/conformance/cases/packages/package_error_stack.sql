CREATE OR REPLACE PACKAGE acct IS
  PROCEDURE withdraw(amount NUMBER);
END acct;
/
CREATE OR REPLACE PACKAGE BODY acct IS
  balance NUMBER := 100;

  PROCEDURE check_funds(amount NUMBER) IS
  BEGIN
    IF amount > balance THEN
      RAISE_APPLICATION_ERROR(-20100, 'insufficient funds');
    END IF;
  END;

  PROCEDURE withdraw(amount NUMBER) IS
  BEGIN
    check_funds(amount);
    balance := balance - amount;
    DBMS_OUTPUT.PUT_LINE('balance ' || balance);
  END;
END acct;
/
BEGIN
  acct.withdraw(30);
  acct.withdraw(80);
END;
/
