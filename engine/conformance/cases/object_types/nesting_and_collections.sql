CREATE TYPE money_t AS OBJECT (
  amount NUMBER,
  currency VARCHAR2(3),
  MEMBER FUNCTION show RETURN VARCHAR2,
  MEMBER PROCEDURE add(n NUMBER)
);
/
CREATE TYPE BODY money_t AS
  MEMBER FUNCTION show RETURN VARCHAR2 IS
  BEGIN
    RETURN amount || ' ' || currency;
  END;
  MEMBER PROCEDURE add(n NUMBER) IS
  BEGIN
    amount := amount + n;
  END;
END;
/
CREATE TYPE account_t AS OBJECT (
  owner_name VARCHAR2(20),
  balance money_t,
  MEMBER FUNCTION describe RETURN VARCHAR2
);
/
CREATE TYPE BODY account_t AS
  MEMBER FUNCTION describe RETURN VARCHAR2 IS
  BEGIN
    RETURN owner_name || ': ' || balance.show();
  END;
END;
/
CREATE TYPE money_list_t AS TABLE OF money_t;
/
CREATE TYPE money_arr_t AS VARRAY(3) OF money_t;
/
CREATE PACKAGE bank AS
  house account_t := account_t('HOUSE', money_t(100, 'EUR'));
  FUNCTION total(l money_list_t) RETURN NUMBER;
END;
/
CREATE PACKAGE BODY bank AS
  FUNCTION total(l money_list_t) RETURN NUMBER IS
    s NUMBER := 0;
  BEGIN
    FOR i IN 1 .. l.COUNT LOOP
      s := s + l(i).amount;
    END LOOP;
    RETURN s;
  END;
END;
/
DECLARE
  a account_t := account_t('ANNA', money_t(10, 'EUR'));
  b a%TYPE;
  l money_list_t := money_list_t(money_t(1, 'EUR'), money_t(2, 'EUR'));
  v money_arr_t := money_arr_t(money_t(5, 'USD'));
BEGIN
  dbms_output.put_line(a.describe());
  a.balance.add(5);
  dbms_output.put_line(a.balance.show());
  b := a;
  b.balance.add(1);
  dbms_output.put_line(a.balance.amount || ' ' || b.balance.amount);
  l(2).add(40);
  l.EXTEND;
  l(3) := money_t(7, 'EUR');
  dbms_output.put_line(l(2).show() || ' / ' || bank.total(l));
  v(1).add(1);
  dbms_output.put_line(v(1).show);
  dbms_output.put_line(bank.house.describe());
  bank.house.balance.add(1);
  dbms_output.put_line(bank.house.balance.amount);
END;
/
