DECLARE
  FUNCTION fact(n NUMBER) RETURN NUMBER IS
  BEGIN
    IF n <= 1 THEN
      RETURN 1;
    END IF;
    RETURN n * fact(n - 1);
  END;
  FUNCTION fib(n PLS_INTEGER) RETURN PLS_INTEGER IS
  BEGIN
    IF n < 2 THEN
      RETURN n;
    END IF;
    RETURN fib(n - 1) + fib(n - 2);
  END;
  PROCEDURE countdown(n PLS_INTEGER) IS
  BEGIN
    IF n = 0 THEN
      DBMS_OUTPUT.PUT_LINE('liftoff');
      RETURN;
    END IF;
    DBMS_OUTPUT.PUT(n || ' ');
    countdown(n - 1);
  END;
BEGIN
  DBMS_OUTPUT.PUT_LINE(fact(5) || ' ' || fact(20) || ' ' || fact(30));
  DBMS_OUTPUT.PUT_LINE(fib(20));
  countdown(3);
END;
/
