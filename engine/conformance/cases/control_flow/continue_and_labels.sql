BEGIN
  FOR i IN 1 .. 6 LOOP
    CONTINUE WHEN MOD(i, 2) = 0;
    IF i = 5 THEN
      CONTINUE;
    END IF;
    DBMS_OUTPUT.PUT('odd ' || i || ' ');
  END LOOP;
  DBMS_OUTPUT.NEW_LINE;
  <<outer>>
  FOR i IN 1 .. 3 LOOP
    FOR j IN 1 .. 3 LOOP
      CONTINUE outer WHEN j > i;
      EXIT outer WHEN i = 3;
      DBMS_OUTPUT.PUT(i || j || ' ');
    END LOOP;
  END LOOP outer;
  DBMS_OUTPUT.NEW_LINE;
  <<a>>
  LOOP
    <<b>>
    LOOP
      EXIT a;
    END LOOP b;
    DBMS_OUTPUT.PUT_LINE('never');
  END LOOP a;
  DBMS_OUTPUT.PUT_LINE('exited both loops');
  <<w>>
  WHILE TRUE LOOP
    FOR k IN 1 .. 10 LOOP
      EXIT w WHEN k = 2;
    END LOOP;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('exited while through label');
END;
/
