DECLARE
  TYPE nt_t IS TABLE OF NUMBER;
  t nt_t := nt_t(1, 2, 3);
  PROCEDURE double_all(c IN OUT NOCOPY nt_t) IS
  BEGIN
    FOR i IN 1 .. c.COUNT LOOP
      c(i) := c(i) * 2;
    END LOOP;
  END;
  PROCEDURE hello IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('hello');
  END;
  FUNCTION answer RETURN NUMBER IS
  BEGIN
    RETURN 42;
  END;
BEGIN
  double_all(t);
  DBMS_OUTPUT.PUT_LINE(t(1) || ' ' || t(2) || ' ' || t(3));
  hello;
  hello();
  DBMS_OUTPUT.PUT_LINE(answer || ' ' || answer());
END;
/
