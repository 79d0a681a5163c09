DECLARE
  lines DBMS_OUTPUT.CHARARR;
  n INTEGER := 10;
BEGIN
  DBMS_OUTPUT.PUT_LINE('x');
  DBMS_OUTPUT.PUT_LINE('y');
  DBMS_OUTPUT.PUT_LINE('z');
  DBMS_OUTPUT.GET_LINES(lines, n);
  DBMS_OUTPUT.PUT_LINE('n=' || n);
  FOR i IN 1 .. n LOOP
    DBMS_OUTPUT.PUT_LINE('line ' || i || ' = ' || lines(i));
  END LOOP;
END;
/
DECLARE
  lines DBMS_OUTPUT.CHARARR;
  n INTEGER := 2;
BEGIN
  DBMS_OUTPUT.PUT_LINE('x');
  DBMS_OUTPUT.PUT_LINE('y');
  DBMS_OUTPUT.PUT_LINE('z');
  DBMS_OUTPUT.GET_LINES(lines, n);
  DBMS_OUTPUT.PUT_LINE('n=' || n || ' ' || lines(1) || lines(2));
END;
/
