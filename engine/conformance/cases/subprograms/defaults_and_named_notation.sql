DECLARE
  PROCEDURE p(a NUMBER, b NUMBER := 20, c VARCHAR2 DEFAULT 'c') IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('a=' || a || ' b=' || b || ' c=' || c);
  END;
  FUNCTION f(x NUMBER := 2, y NUMBER := 3) RETURN NUMBER IS
  BEGIN
    RETURN x * 10 + y;
  END;
BEGIN
  p(1);
  p(1, 2);
  p(1, 2, 'x');
  p(c => 'named', a => 5);
  p(7, c => 'mixed');
  p(b => NULL, a => 0);
  DBMS_OUTPUT.PUT_LINE(f || ' ' || f() || ' ' || f(5) || ' ' || f(y => 9) || ' ' || f(y => 1, x => 1));
END;
/
